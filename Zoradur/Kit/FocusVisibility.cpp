#include "FocusVisibility.h"

#include <Qt>

namespace zoradur {

void FocusVisibility::note(const Input &input)
{
    switch (input.kind) {
    case Input::Kind::pointer:
        keyboard = false;
        break;
    case Input::Kind::keyPress:
        if ((input.key == Qt::Key_Tab || input.key == Qt::Key_Backtab) && !input.commandHeld)
            keyboard = true;
        break;
    }
}

} // namespace zoradur
