// The settings sheet's working copy of the shared block's editor section
// (bytes 256 to 571), and how a confirmed copy goes back.
#pragma once

#include "hook/shared_block.h"

// Copies the editor section of live into the same bytes of working; the
// rest of working is left as it is.
void CopySheetSection(const SharedBlock& live, SharedBlock& working);

// Writes the editor section of working back into live and recomputes the
// conversion keys' scan codes. The hook library reads live at any moment and
// acts only while its ready flag is 1, so the flag is 0 for the time of the
// copy and then gets its previous value back (the copy's own value for it,
// taken when the sheet opened, is not written).
void StoreSheetSection(const SharedBlock& working, SharedBlock& live);
