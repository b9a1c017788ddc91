#include "Widgets/LoadMoreView.h"

#include "Widgets/LabelOptions.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

}  // namespace zarv
