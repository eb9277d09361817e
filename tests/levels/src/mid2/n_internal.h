// private, seen from its own unit
