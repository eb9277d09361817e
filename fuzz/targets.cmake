# Each target is <name>.cpp here with its seed corpus in corpus/<corpus>/.
kivrel_fuzz_target(fuzz_tileset tileset DEPS kivrel_tileset)
kivrel_fuzz_target(fuzz_pcx pcx DEPS kivrel_import)
kivrel_fuzz_target(fuzz_helpfile helpfile DEPS kivrel_help)
kivrel_fuzz_target(fuzz_script script DEPS kivrel_platform)
kivrel_fuzz_target(fuzz_tile_png tile_png DEPS kivrel_tiltool)
kivrel_fuzz_target(fuzz_dos_path dos_path DEPS kivrel_platform)
kivrel_fuzz_target(fuzz_journal journal DEPS kivrel_history)
kivrel_fuzz_target(fuzz_history history DEPS kivrel_history)
