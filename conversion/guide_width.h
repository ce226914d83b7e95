#pragma once

// Tells the conversion library how wide its guide line may be on a status row of this
// many columns, behind the widest mode text; a terminal wide enough for the library's own
// width leaves it as it is. A list that does not fit is paged by the library, not cut.
// True when the width told changed.
bool fitGuideLine(int columns);
