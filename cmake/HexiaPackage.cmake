# The Debian package (scripts/package-deb): hexia and hexia-split in /usr/bin, the UNO module in
# /usr/lib/hexia (where the programs look for it beside their bin folder), the menu entry, the icon
# at the sizes of the hicolor theme, and the Chinese user guide in /usr/share/doc/hexia. The
# dependencies come from what the binaries link (dpkg-shlibdeps); LibreOffice is only recommended, as a
# batch of PDF files does not start it.
# The Chinese faces are not carried (they would add some 70 MB): the package carries their builder,
# which its postinst runs into /usr/lib/hexia/faces with Debian's python3-fonttools, and again when
# the CJK faces they are made from are installed or updated (triggers).
include(GNUInstallDirs)

if(TARGET hexia)
    install(TARGETS hexia RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET hexia-split)
    install(TARGETS hexia-split RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET hexia_uno)
    install(TARGETS hexia_uno LIBRARY DESTINATION lib/hexia)
endif()
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/make-faces DESTINATION lib/hexia)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/package-deb.d/hexia.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 256)
    install(FILES ${CMAKE_SOURCE_DIR}/scripts/package-deb.d/icons/hexia-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME hexia.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICE.md ${CMAKE_SOURCE_DIR}/docs/使用说明.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hexia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "hexia developers <hexia@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "splits Chinese patent application documents into their five books")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "hexia (禾匣分解) splits a patent application document (.doc, .docx, .pdf)\n into five PDFs: 权利要求书, 说明书, 说明书附图, 说明书摘要, 摘要附图.\n hexia is the desktop program, hexia-split the command-line program.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3-fonttools")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-writer-nogui | libreoffice-writer, fonts-noto-cjk, fonts-arphic-ukai")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/scripts/package-deb.d/postinst ${CMAKE_SOURCE_DIR}/scripts/package-deb.d/prerm
    ${CMAKE_SOURCE_DIR}/scripts/package-deb.d/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
