#pragma once

#include <canna/jrkanji.h>

// The conversion library's status record, under a name of our own that the editor's
// headers declare without the library's header (which then stays inside conversion/).
struct LibraryStatus : jrKanjiStatus {};
