// Which form fills each tab of the chart editor's "Chart" page.
#include "chart/editor/TeeEditCha.h"

void TeeEditCha::RegisterOwnPages() {}
