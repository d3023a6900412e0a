/* Returns the whole number of its input's "CODE": the smallest module that the engine can run. */
#include "webdata/sdk/wbd_module.h"

int WbdEntry(AttrList* in, AttrList* out) {
    (void)out;
    return in->vtbl->GetInt(in, "CODE");
}
