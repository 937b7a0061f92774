import QtQuick
import Zoradur
import Zoradur.Kit

// The four new-app modes as segments, tinted as everywhere in the profile views: allow green,
// alert blue, ask amber, block coral.
Item {
    id: root

    required property int mode

    signal chosen(int mode)

    implicitWidth: segments.implicitWidth
    implicitHeight: segments.implicitHeight

    ZoradurSegmented {
        id: segments
        anchors.fill: parent
        selection: root.mode
        Accessible.name: qsTr("New apps")
        onActivated: value => root.chosen(Number(value))
        options: [
            SegmentOption {
                value: 0
                title: qsTr("Allow")
                tint: Theme.green
            },
            SegmentOption {
                value: 1
                title: qsTr("Alert")
                tint: Theme.blue
            },
            SegmentOption {
                value: 2
                title: qsTr("Ask")
                tint: Theme.amber
            },
            SegmentOption {
                value: 3
                title: qsTr("Block")
                tint: Theme.red
            }
        ]
    }
}
