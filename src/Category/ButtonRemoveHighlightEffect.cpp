/*
 * Keeps the switch in the button's own ignoresHighlight property, with no state here.
 */
#include "Category/ButtonRemoveHighlightEffect.h"

namespace zarv {

void setRemoveHighlightEffect(ui::Button& button, bool remove) { button.setIgnoresHighlight(remove); }

bool removeHighlightEffect(const ui::Button& button) { return button.ignoresHighlight(); }

}  // namespace zarv
