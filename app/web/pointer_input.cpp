// Pointer events of the page: letterbox mapping, button names and the click after a release.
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

bool PointerInput::Translate(const TBrowserPointer& pointer, TGameMouse& mouse) {
  mouse = {};
  mouse.Kind = pointer.Kind;
  mouse.Ctrl = pointer.Ctrl;
  const TLetterbox box =
      FitPicture(pointer.WindowWidth, pointer.WindowHeight, DisplayWidth, DisplayHeight);
  const TPicturePoint at = WindowToPicture(box, DisplayWidth, DisplayHeight, pointer.X, pointer.Y);
  mouse.X = at.X;
  mouse.Y = at.Y;
  if (pointer.Kind == TPointerKind::Move) return true;
  if (!GameButton(pointer.Button, mouse.Button)) return false;
  const bool left = mouse.Button == TMouseButton::Left;
  if (pointer.Kind == TPointerKind::Press) {
    if (left) leftPressed_ = true;
  } else if (left && leftPressed_) {
    leftPressed_ = false;
    mouse.Click = true;
  }
  return true;
}
