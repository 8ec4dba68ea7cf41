// Precompiled for every library over Qt (VELMORA_PCH): the standard library and the Qt
// headers those libraries' sources include most. Only system headers: our own headers
// change too often, and a header of ours must still compile without this one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>
#include <QtGui/qimage.h>
#include <QtGui/qpainter.h>
#include <QtWidgets/qwidget.h>
