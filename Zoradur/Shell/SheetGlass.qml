import QtQuick
import Zoradur
import Zoradur.Kit

// The glass of a sheet: the approvals glass over the whole sheet, edge to edge. A sheet sets it
// as its background and draws no background of its own, so only the glass shows.
ApprovalGlass {
}
