// The one door for pointer input: the platforms' events turned into calls of the form's mouse
// handlers, with the click after a left release.
#include "engine/shell/input.h"

void DeliverInput(TForm1& form, const TInputEvent& event) {
  const TShiftState shift{event.Ctrl};
  const bool left = event.Button == TMouseButton::Left;
  switch (event.What) {
    case TInputEvent::Kind::Move:
      form.DXDraw1MouseMove(shift, event.X, event.Y);
      break;
    case TInputEvent::Kind::Press:
      // a Ctrl + left press switches the sound only, but its release still clicks
      if (left) form.leftPressWaiting_ = true;
      form.DXDraw1MouseDown(event.Button, shift, event.X, event.Y);
      break;
    case TInputEvent::Kind::Release:
      form.DXDraw1MouseUp(event.Button, shift, event.X, event.Y);
      if (left && form.leftPressWaiting_) {
        form.leftPressWaiting_ = false;
        form.DXDraw1Click();
      }
      break;
  }
}
