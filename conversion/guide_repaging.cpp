// A candidate list open while the terminal changes width: the library pages its list when
// the list opens, so it is opened again at the new width and brought back to the candidate
// chosen. Nothing is drawn: the screen is drawn again whole after a resize.
#include <cctype>
#include <cstring>

#include "conversion/canna_input.h"
#include "conversion/conversion_engine.h"
#include "conversion/euc_text.h"
#include "conversion/library_codes.h"
#include "conversion/library_status.h"

namespace {

constexpr int space = ' ';
// Spaces that may take a conversion to its list (Canna: two, after the first candidate).
constexpr int spacesToList = 4;

struct ListPlace {
    int chosen = 0;  // 1-based; 0: no list
    int count = 0;
};

// The "i/N" that ends the guide line of a list (Canna's form, which the uim adapter keeps).
ListPlace placeIn(const char* guide) {
    int end = static_cast<int>(std::strlen(guide));
    while (end > 0 && guide[end - 1] == ' ') --end;
    int at = end;
    auto number = [&](int* value) {
        int digits = 0, scale = 1;
        *value = 0;
        while (at > 0 && std::isdigit(static_cast<unsigned char>(guide[at - 1]))) {
            *value += (guide[--at] - '0') * scale;
            scale *= 10;
            if (++digits > 6) return false;
        }
        return digits > 0;
    };
    ListPlace place;
    int count = 0, chosen = 0;
    if (!number(&count) || at == 0 || guide[--at] != '/' || !number(&chosen)) return place;
    if (chosen < 1 || chosen > count) return place;
    place.chosen = chosen;
    place.count = count;
    return place;
}

}  // namespace

void CannaInput::repageGuideLine() {
    ConversionEngine& engine = conversionEngine();
    // The keys below reach a converted reading without harm, not the other guarded ones.
    const bool guarded = conversion.readingRisk == ReadingRisk::strayRomaji ||
                         conversion.readingRisk == ReadingRisk::classMode;
    if (!engine.conversionActive || !guideHeld() || guarded) return;
    const ListPlace before = placeIn(conversion.guideCopy);
    if (before.chosen == 0) return;
    LibraryStatus status = {};
    if (!engine.guardsReading) {
        // The uim adapter builds its guide line itself: it only has to tell it again.
        keyUnseen(libraryCode::guideRefresh, &status);
        return;
    }
    if (!keyUnseen(libraryCode::cancel, &status)) return;
    for (int k = 0; k < spacesToList && placeIn(conversion.guideCopy).chosen == 0; ++k) {
        if (!keyUnseen(space, &status)) return;
    }
    for (int k = 0; k < before.count; ++k) {
        const ListPlace now = placeIn(conversion.guideCopy);
        if (now.chosen == 0 || now.chosen == before.chosen) break;
        if (!keyUnseen(now.chosen < before.chosen ? libraryCode::right : libraryCode::left,
                       &status))
            return;
    }
}

// One code to the library, its report kept and nothing shown; false when it committed
// text (not expected of these keys), which stops the paging where it is.
bool CannaInput::keyUnseen(int code, LibraryStatus* status) {
    ConversionEngine& engine = conversionEngine();
    *status = {};
    char result[resultBufferSize];
    const int committed =
        engine.jrKanjiString(conversionContext, code, result, resultBufferSize, status);
    keepGuideLine(status);
    if (status->info & KanjiModeInfo) keepMode(*status);
    if (status->length > 0 && status->echoStr != nullptr) {
        char echo[echoCopySize];
        copyWholeEuc(echo, echoCopySize, reinterpret_cast<const char*>(status->echoStr),
                     status->length);
        keepShownReading(echo, status->revPos, status->revLen);
    }
    return committed < 1;
}
