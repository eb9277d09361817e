// only the low unit and its own sub-unit see this
