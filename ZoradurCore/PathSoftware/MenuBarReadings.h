#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace zoradur {

// The live readings the main menu-bar item can show beside the mascot, and the order the
// person chose for them ("menu.order": reading keys separated by commas).
namespace MenuBarReadings {

enum class Key { download, upload, latency, speed, vpn, budget, game };

// Every key, in the default order; its word is the vocabulary of the order setting.
inline constexpr std::array<Key, 7> defaultOrder{
    Key::download, Key::upload, Key::latency, Key::speed, Key::vpn, Key::budget, Key::game};

[[nodiscard]] QString word(Key key);
// The key a word names: exact and case-sensitive.
[[nodiscard]] std::optional<Key> key(QStringView word);

// All seven keys: first those the text names (spaces and tabs around each word dropped,
// unknown words and repeats ignored), in the text's order, then the rest in default order.
[[nodiscard]] QList<Key> parse(QStringView order);

} // namespace MenuBarReadings

} // namespace zoradur
