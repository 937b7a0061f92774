import QtQuick
import Zoradur

// Where a view that another part of the app provides goes once it exists: an empty item that
// carries the view's name. It is hidden and takes no room unless the caller says otherwise
// (a page that fills its place).
Item {
    required property string name

    objectName: name
    visible: false
}
