# Where the programs look for the data that ships with the game: beside the program as the
# installed layout puts it (bin/../share/cubimora), and after that the data folder of the tree
# they were built from, so a build runs without being installed.
include(GNUInstallDirs)
# Debian keeps games in /usr/games (and in the PATH); everything else goes by GNUInstallDirs.
set(CUBIMORA_INSTALL_GAMESDIR games CACHE STRING "Where the game goes, under the install prefix")
file(RELATIVE_PATH CUBIMORA_DATA_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CUBIMORA_INSTALL_GAMESDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/cubimora)
target_compile_definitions(cubimora_core PUBLIC
  CUBIMORA_DATA_FROM_BIN="${CUBIMORA_DATA_FROM_BIN}"
  CUBIMORA_TREE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
