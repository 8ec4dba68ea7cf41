// Windows open where the user left them: a place or size given while a window showed is kept
// as it hides, in memory for its next showing and in the program's settings for the next run.
#include "platform/widgets/CustomForms.h"

#include "platform/Registry.h"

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
    // A place on a screen that is gone (or smaller now) is no place: the window opens as its
    // Position puts it. Its title bar must be there to be taken hold of.
    const TRect area = Screen().WorkAreaRect();
    constexpr int hold = 40;
    if (place.Left + hold > area.Right || place.Right - hold < area.Left || place.Top < area.Top - 8
        || place.Top + hold > area.Bottom)
        return false;
    if (Sizeable(BorderStyle()))
        SetBounds(place.Left, place.Top, place.Width(), place.Height());
    else
        SetBounds(place.Left, place.Top, Width(), Height());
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
