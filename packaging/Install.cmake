# Install rules and the Debian package: `cmake --install build --prefix P`
# (DESTDIR honoured) and `cmake --build build --target package`.
include(GNUInstallDirs)

set(JY_APP_ID com.corvalen.jytools)
set(JY_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(JY_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

configure_file(${JY_PACKAGING}/${JY_APP_ID}.metainfo.xml ${JY_PACKAGING_OUT}/${JY_APP_ID}.metainfo.xml @ONLY)
configure_file(${JY_PACKAGING}/jytools.1.in ${JY_PACKAGING_OUT}/jytools.1 @ONLY)
configure_file(${JY_PACKAGING}/changelog ${JY_PACKAGING_OUT}/changelog @ONLY)

# Debian keeps manual pages and changelogs compressed, without time stamps.
foreach(f jytools.1 changelog)
  add_custom_command(OUTPUT ${JY_PACKAGING_OUT}/${f}.gz
                     COMMAND gzip -9 -n -c ${JY_PACKAGING_OUT}/${f} > ${JY_PACKAGING_OUT}/${f}.gz
                     DEPENDS ${JY_PACKAGING_OUT}/${f} VERBATIM)
endforeach()
add_custom_target(jy_packaging_files ALL DEPENDS ${JY_PACKAGING_OUT}/jytools.1.gz ${JY_PACKAGING_OUT}/changelog.gz)

install(TARGETS jytools RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The shared assets; the tables are compiled into the program, the icons go
# to the icon theme.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/jytools
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        PATTERN "*.qrc" EXCLUDE PATTERN "*.json" EXCLUDE PATTERN "icons" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${JY_PACKAGING}/${JY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${JY_PACKAGING}/${JY_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${JY_APP_ID}.xml)
install(FILES ${JY_PACKAGING_OUT}/${JY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${JY_PACKAGING_OUT}/jytools.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${JY_PACKAGING}/copyright ${JY_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/jytools)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jytools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Corvalen)
set(CPACK_PACKAGE_CONTACT "Corvalen <jytools@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "program multi-room audio and home-control devices")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Jy Tools builds projects for the QRV-64, QRV-66 and QRV-88 multi-zone
controllers, the JYC-1.0 keypad controller, the KDA-1.0 IR-to-RS-232 adapter
and the PV-2.0 touch panel, prints installation reports, writes projects and
firmware to the devices over a serial port and keeps IR and RS-232 commands
in a command library.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the window system's
# plugins and the font the panel labels ask for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
