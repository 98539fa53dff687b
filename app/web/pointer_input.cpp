// Pointer events of the page: letterbox mapping and button names.
#include "app/web/pointer_input.h"

#include "platform/components.h"
#include "platform/letterbox.h"

namespace {

// The DOM numbers the buttons 0 left, 1 middle (wheel), 2 right; touch and pen contact are 0.
bool GameButton(int domButton, TMouseButton& button) {
  switch (domButton) {
    case 0:
      button = TMouseButton::Left;
      return true;
    case 1:
      button = TMouseButton::Middle;
      return true;
    case 2:
      button = TMouseButton::Right;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool PointerInput::Translate(const TBrowserPointer& pointer, TInputEvent& event) const {
  event = {};
  event.Ctrl = pointer.Ctrl;
  const TLetterbox box =
      FitPicture(pointer.WindowWidth, pointer.WindowHeight, DisplayWidth, DisplayHeight);
  const TPicturePoint at = WindowToPicture(box, DisplayWidth, DisplayHeight, pointer.X, pointer.Y);
  event.X = at.X;
  event.Y = at.Y;
  if (pointer.Kind == TPointerKind::Move) return true;
  event.What =
      pointer.Kind == TPointerKind::Press ? TInputEvent::Kind::Press : TInputEvent::Kind::Release;
  return GameButton(pointer.Button, event.Button);
}
