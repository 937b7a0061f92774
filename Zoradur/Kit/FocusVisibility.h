#pragma once

namespace zoradur {

// Whether focus rings are shown: only while the person moves through controls with the
// keyboard. Pointer input hides them; Tab (without a command modifier) shows them.
struct FocusVisibility
{
    struct Input
    {
        enum class Kind { keyPress, pointer };

        Kind kind = Kind::pointer;
        int key = 0; // the Qt key of a key press
        bool commandHeld = false; // a modifier that makes Tab a window or app switch

        static Input pointer() { return {}; }
        static Input keyPress(int key, bool commandHeld)
        {
            return {Kind::keyPress, key, commandHeld};
        }
    };

    bool keyboard = false;

    // Pointer input turns keyboard mode off; Tab or Shift-Tab without a command modifier turns
    // it on; any other key leaves it as it is.
    void note(const Input &input);

    bool operator==(const FocusVisibility &) const = default;
};

} // namespace zoradur
