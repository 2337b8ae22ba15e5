# What `cmake --install` puts where (GNUInstallDirs), and the Debian package of the desktop
# game that `make package` builds with CPack.
include(GNUInstallDirs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/levels DESTINATION ${CMAKE_INSTALL_DATADIR}/cubimora)
if(NOT TARGET cubimora)
  return()
endif()

set(CUBIMORA_ID io.github.cubimora.Cubimora)
set(CUBIMORA_MAINTAINER "The Cubimora developers <cubimora@cubimora.github.io>"
    CACHE STRING "The package's maintainer, as Debian wants it: Name <address>")
set(PKG_OUT ${PROJECT_BINARY_DIR}/packaging)

install(FILES ${PROJECT_SOURCE_DIR}/data/${CUBIMORA_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/data/${CUBIMORA_ID}.metainfo.xml
               ${PKG_OUT}/${CUBIMORA_ID}.metainfo.xml @ONLY)
install(FILES ${PKG_OUT}/${CUBIMORA_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/cubimora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${CUBIMORA_ID}.svg)

# The fixed-size icons, painted at build time by a small program of ours (stb_image_write).
set(CUBIMORA_ICON_SIZES 16 24 32 48 64 128 256)
set(PKG_FILES)
# STB_INCLUDE_DIR: the folder of Debian's stb headers, which the look layer needs already.
add_executable(icon_png ${PROJECT_SOURCE_DIR}/packaging/icon_png.cpp)
target_include_directories(icon_png SYSTEM PRIVATE ${STB_INCLUDE_DIR})
foreach(size ${CUBIMORA_ICON_SIZES})
  set(png ${PKG_OUT}/icons/${size}x${size}/${CUBIMORA_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PKG_OUT}/icons/${size}x${size}
    COMMAND icon_png ${size} ${png}
    DEPENDS icon_png VERBATIM)
  list(APPEND PKG_FILES ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page and the package's changelog, compressed as Debian wants them.
configure_file(${PROJECT_SOURCE_DIR}/packaging/cubimora.6 ${PKG_OUT}/cubimora.6 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${PKG_OUT}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${PKG_OUT}/copyright @ONLY)
foreach(f cubimora.6 changelog)
  add_custom_command(OUTPUT ${PKG_OUT}/${f}.gz
    COMMAND sh -c "gzip -9nc '${PKG_OUT}/${f}' > '${PKG_OUT}/${f}.gz'"
    DEPENDS ${PKG_OUT}/${f} VERBATIM)
  list(APPEND PKG_FILES ${PKG_OUT}/${f}.gz)
endforeach()
add_custom_target(cubimora_package_files ALL DEPENDS ${PKG_FILES})
install(FILES ${PKG_OUT}/cubimora.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PKG_OUT}/changelog.gz ${PKG_OUT}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cubimora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Cubimora developers")
set(CPACK_PACKAGE_CONTACT "${CUBIMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game of sliding coloured blocks")
set(CPACK_PACKAGE_DESCRIPTION "Swipe a block and it slides until it hits something; take away a straight
line of three to seven blocks of one colour from either of its ends. Clear
the board of its colours to win a level. A normal game at eight
difficulties, block drop, a sandbox, beat the score, beat the clock and ten
hand-made levels, with 54 achievements and a high-score table.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://cubimora.github.io/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The libraries it links (dpkg-shlibdeps), and the font it reads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
