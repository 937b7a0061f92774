import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur.Kit

// A vertical scroll area with a visible scroll bar whose content can be brought to any item
// inside it that carries an anchor as its object name: `scrollTo(anchor, fraction, duration)`
// puts the point `fraction` down the item at the same fraction of the visible height (0: the
// item's top at the top), animated when a duration is given. An anchor that no item carries
// scrolls nothing. The content is a column across the width.
Flickable {
    id: root

    default property alias content: column.data
    property real spacing: 0

    function find(item: Item, anchor: string): Item {
        if (item.objectName === anchor)
            return item;
        for (let index = 0; index < item.children.length; ++index) {
            const found = root.find(item.children[index], anchor);
            if (found)
                return found;
        }
        return null;
    }

    function scrollTo(anchor: string, fraction: real, duration: int) {
        const target = root.find(column, anchor);
        if (!target)
            return;
        const top = target.mapToItem(column, 0, 0).y;
        const wanted = top + fraction * (target.height - root.height);
        const position = Math.max(0, Math.min(wanted, root.contentHeight - root.height));
        motion.stop();
        if (duration > 0) {
            motion.to = position;
            motion.duration = duration;
            motion.start();
        } else {
            root.contentY = position;
        }
    }

    contentWidth: width
    contentHeight: column.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ZoradurScrollBar {}

    NumberAnimation {
        id: motion
        target: root
        property: "contentY"
        easing.type: Easing.OutCubic
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: root.spacing
    }
}
