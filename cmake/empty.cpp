// The shared game library is made entirely of the static one.
