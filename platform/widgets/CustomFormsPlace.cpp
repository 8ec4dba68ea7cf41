// Windows open where the user left them: a place or size given while a window showed is kept
// as it hides, in memory for its next showing and in the program's settings for the next run.
#include "platform/widgets/CustomForms.h"

#include "platform/Registry.h"
#include "platform/widgets/WidgetsImpl.h"

#include <QMargins>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const char *const PlacesKey = "\\Software\\VELMORA\\Windows";

bool Sizeable(TFormBorderStyle Style) { return Style == Forms::bsSizeable || Style == Forms::bsSizeToolWin; }

std::string PlaceText(const TRect &r)
{
    return std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Width()) + " "
           + std::to_string(r.Height());
}

// "left top width height"; anything else is no place.
std::optional<TRect> ReadPlace(const std::string &Text)
{
    int left = 0, top = 0, width = 0, height = 0;
    char rest = 0;
    if (std::sscanf(Text.c_str(), "%d %d %d %d %c", &left, &top, &width, &height, &rest) != 4)
        return std::nullopt;
    // No window of the program is smaller than this, nor larger than any screen.
    if (width < 16 || height < 16 || width > 32767 || height > 32767 || left < -32767 || left > 32767
        || top < -32767 || top > 32767)
        return std::nullopt;
    return Bounds(left, top, width, height);
}

} // namespace

bool TCustomForm::RestorePlace()
{
    if (!keepsPlace_ || Parent() || Name().empty())
        return false;
    if (!userPlace_) {
        TRegistry store;
        if (store.OpenKeyReadOnly(PlacesKey))
            userPlace_ = ReadPlace(store.ReadString(Name(), std::string()));
    }
    if (!userPlace_)
        return false;
    const TRect place = *userPlace_;
    // The screen the place lies on. A place on none of the screens there are now (one that
    // is gone) is no place: the window opens as its Position puts it.
    const TRect area =
        Screen().MonitorWorkArea(TPoint(place.Left + place.Width() / 2, place.Top + place.Height() / 2));
    if (place.Right <= area.Left || place.Left >= area.Right || place.Bottom <= area.Top
        || place.Top >= area.Bottom)
        return false;
    // A place kept on a larger screen is brought onto this one whole, the frame the window
    // system puts around the window (its title bar with the buttons that move, minimise and
    // close it) included: a sizeable window is sized down to the room there is, and the
    // window moves in as far as it reaches out.
    const QMargins frame = WidgetsImpl::WindowFrame(host_);
    const int roomWidth = area.Width() - frame.left() - frame.right();
    const int roomHeight = area.Height() - frame.top() - frame.bottom();
    int width = Width(), height = Height();
    if (Sizeable(BorderStyle())) {
        width = std::min(place.Width(), roomWidth);
        height = std::min(place.Height(), roomHeight);
        // Never below the size its layout needs.
        Constraints().Apply(width, height);
    }
    // A window the screen has no room for opens as its Position puts it (held smaller there
    // where the program keeps windows inside the screen).
    if (width > roomWidth || height > roomHeight)
        return false;
    const int left = std::clamp(place.Left, area.Left, area.Right - (width + frame.left() + frame.right()));
    const int top = std::clamp(place.Top, area.Top, area.Bottom - (height + frame.top() + frame.bottom()));
    SetBounds(left, top, width, height);
    return true;
}

void TCustomForm::NotePlaceShown()
{
    if (keepsPlace_)
        placedAt_ = StoredBounds();
}

void TCustomForm::KeepPlaceOnHide()
{
    if (!keepsPlace_ || Parent() || Name().empty() || !placedAt_)
        return;
    const TRect now = BoundsRect();
    const TRect shown = *placedAt_;
    placedAt_.reset();
    // Where it showed is ours (its Position, or the place kept before): only a place or size
    // given since is the user's.
    if (now.Left == shown.Left && now.Top == shown.Top && now.Width() == shown.Width()
        && now.Height() == shown.Height())
        return;
    userPlace_ = now;
    TRegistry store;
    if (store.OpenKey(PlacesKey, true))
        store.WriteString(Name(), PlaceText(now));
}
