#pragma once

#include "Models/RawValue.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

// What kind of device opens a Wi-Fi network of its own.
enum class SetupDeviceKind {
    printer,
    camera,
    actionCamera,
    camera360,
    drone,
    smartHome,
    directLink,
    robot,
    smartPlug,
    smartLight,
    smartCamera,
    smartSwitch,
    devBoard,
};

template<>
struct RawValues<SetupDeviceKind>
{
    static constexpr std::array table{
        std::pair{SetupDeviceKind::printer, u"printer"},
        std::pair{SetupDeviceKind::camera, u"camera"},
        std::pair{SetupDeviceKind::actionCamera, u"actionCamera"},
        std::pair{SetupDeviceKind::camera360, u"camera360"},
        std::pair{SetupDeviceKind::drone, u"drone"},
        std::pair{SetupDeviceKind::smartHome, u"smartHome"},
        std::pair{SetupDeviceKind::directLink, u"directLink"},
        std::pair{SetupDeviceKind::robot, u"robot"},
        std::pair{SetupDeviceKind::smartPlug, u"smartPlug"},
        std::pair{SetupDeviceKind::smartLight, u"smartLight"},
        std::pair{SetupDeviceKind::smartCamera, u"smartCamera"},
        std::pair{SetupDeviceKind::smartSwitch, u"smartSwitch"},
        std::pair{SetupDeviceKind::devBoard, u"devBoard"},
    };
};

[[nodiscard]] bool isSmartHome(SetupDeviceKind kind);

// The device network the computer has joined: a printer's Wi-Fi Direct group, a camera's own
// Wi-Fi, a gadget's setup network. There is no internet on it, by design.
struct SetupNetworkMatch
{
    SetupDeviceKind kind = SetupDeviceKind::directLink;
    std::optional<QString> maker;
    // The naming rule that matched, or "saved" for one of the person's device notes.
    QString rule;
    // The person's name for the device, from a note.
    std::optional<QString> name;

    // "your HP printer", or the person's name for it.
    [[nodiscard]] QString devicePhrase() const;
    // One sentence telling the person where they are and that no internet is normal here.
    [[nodiscard]] QString headline() const;

    bool operator==(const SetupNetworkMatch &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"kind", self.kind);
        visit(u"maker", self.maker);
        visit(u"rule", self.rule);
        visit(u"name", self.name);
    }
};

} // namespace zoradur
