// The style the controls' widgets are painted with: the style Qt picks for the desktop (or
// the one the command line names), drawing the plain one-line texts of labels, buttons,
// check boxes, group boxes and tabs from layouts kept for them instead of shaping each text
// again at each paint, and putting back the pixels of check boxes, buttons, frames, scroll
// bars, sliders and other parts drawn before over the same pixels instead of drawing them again.
// What it draws is what the style it stands for draws, pixel for pixel.
#pragma once

class QStyle;

namespace WidgetStyle {

// Puts the style in place of the application's, once for each application object (nothing
// without one). Called as each control is made, so the program and the tests both paint
// with it.
void Ensure();

// Whether a style draws as Qt's Fusion does: Fusion itself, or this style standing for it.
bool IsFusion(const QStyle *Style);

} // namespace WidgetStyle
