// The C entry points the host resolves in the plug-in library.
// (Filled in with the plug-in object.)
