# Tests of the framework core. Each binary gets a folder of its own, since the settings file
# and the folder TEMP are looked for beside the program.
