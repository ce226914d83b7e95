#pragma once

// Writes the conversion library's warnings of its finalisation (a list of EUC-JP texts
// ended by a null entry, or null) to standard error, one per line.
void writeFinalizationWarnings(char** warnings);
