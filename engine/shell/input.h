// The one door for pointer input: between ticks, every platform's input events reach the form's
// mouse handlers here, and here alone the platform's click follows a left release.
#pragma once

#include "engine/shell/form.h"
#include "platform/input_event.h"

// A move goes to DXDraw1MouseMove, a press to DXDraw1MouseDown, a release to DXDraw1MouseUp.
// After a left release that follows a left press that reached this form (Ctrl held or not),
// DXDraw1Click follows: one press, one click.
void DeliverInput(TForm1& form, const TInputEvent& event);
