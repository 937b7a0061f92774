import QtQuick
import Zoradur

// Stands in for the AI agents' network log line until its own views arrive:
// it shows nothing and takes no room.
Item {
    visible: false
}
