#pragma once
// Event handler types. Handlers are re-bindable values: a descendant (or another form) binds its
// own function by assigning the property.
#include <functional>

#include "platform/ui/types.h"

namespace ui {

class TComponent;
using TNotifyEvent = std::function<void(TComponent* Sender)>;
using TKeyEvent = std::function<void(TComponent* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TComponent* Sender, TKeyChar& Key)>;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent = std::function<void(TComponent* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TComponent* Sender, TShiftState Shift, int X, int Y)>;

}  // namespace ui
