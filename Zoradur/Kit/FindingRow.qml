pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// One statement of a diagnosis with its severity (a Findings severity), optional detail, help
// and up to two action buttons. The full form shows a dot, the title with the detail under it,
// the buttons and any `extra` content placed inside the row. A container that sets
// `KitEnvironment.findingCompact` gets the one-line form: a quiet dot, the title cut at the
// end, detail and help in the hover tip, and only the first action.
Item {
    id: root

    required property int severity
    required property string title
    property string glyph: ""
    property string detail: ""
    property string help: ""
    property list<FindingAction> actions
    default property alias extra: extraHolder.data
    readonly property bool compact: KitEnvironment.findingCompact
    readonly property bool hasExtra: !root.compact && extraHolder.children.length > 0
    readonly property Item form: root.compact ? compactForm : fullForm

    implicitWidth: Math.max(root.form.implicitWidth,
                            root.hasExtra ? extraHolder.implicitWidth + 22 : 0)
    implicitHeight: root.form.implicitHeight + (root.hasExtra ? extraHolder.implicitHeight + 5 : 0)
    Accessible.role: Accessible.Grouping
    Accessible.name: root.title

    // The extra content of the full form, under the row and lined up with the title.
    Item {
        id: extraHolder
        visible: root.hasExtra
        x: 22
        y: fullForm.height + 5
        width: Math.min(root.width - 22, 680)
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }

    ColumnLayout {
        id: fullForm
        visible: !root.compact
        width: parent.width
        spacing: 5

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            SeverityDot {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 5
                color: Findings.dotColor(root.severity, false)
            }

            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Layout.maximumWidth: 680
                HoverTip.text: root.help
                Accessible.role: Accessible.StaticText
                Accessible.name: root.detail !== "" ? root.title + "\n" + root.detail
                                                    : root.title

                FindingTitle {
                    title: root.title
                    glyph: root.glyph
                    Layout.fillWidth: true
                }

                Text {
                    visible: root.detail !== ""
                    text: root.detail
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.font(11)
                    color: Theme.secondaryText
                    Layout.fillWidth: true
                    Accessible.ignored: true
                }
            }

            Repeater {
                model: Findings.headerActionCount(root.actions.length)

                FindingActionButton {
                    required property int index
                    findingAction: root.actions[index]
                    Layout.alignment: Qt.AlignTop
                }
            }
        }

        // Two actions go on a line of their own, lined up under the title.
        RowLayout {
            visible: Findings.lineActionCount(root.actions.length) > 0
            spacing: 6
            Layout.leftMargin: 22

            Repeater {
                model: Findings.lineActionCount(root.actions.length)

                FindingActionButton {
                    required property int index
                    findingAction: root.actions[index]
                }
            }
        }
    }

    RowLayout {
        id: compactForm
        visible: root.compact
        width: parent.width
        spacing: 8

        SeverityDot {
            glowing: false
            color: Findings.dotColor(root.severity, true)
        }

        FindingTitle {
            title: root.title
            glyph: root.glyph
            font: Theme.font(12, Font.Medium)
            singleLine: true
            Layout.fillWidth: true
            HoverTip.text: Findings.compactTip(root.detail, root.help)
        }

        Item {
            Layout.minimumWidth: 6
        }

        Repeater {
            model: Math.min(root.actions.length, 1)

            FindingActionButton {
                required property int index
                findingAction: root.actions[index]
            }
        }
    }
}
