// libhtmlscan.so is the whole of htmlscan_core, loaded from the module folder; this file only
// gives the library target a source of its own.
