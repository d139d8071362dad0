# Our Chinese faces, with the metrics of the Windows faces that documents name, made by
# scripts/make-faces from Debian's CJK faces into the build tree, where the programs of this build
# find them (HEXIA_FACES_BUILT). The Debian package makes them when it is installed instead.
option(HEXIA_BUILD_FACES "Make the Chinese faces in the build tree" ON)
if(HEXIA_BUILD_FACES)
    set(HEXIA_FACES_FOLDER ${CMAKE_BINARY_DIR}/faces)
    set(faces ${HEXIA_FACES_FOLDER}/hexia-song.otf ${HEXIA_FACES_FOLDER}/hexia-sans.ttc
              ${HEXIA_FACES_FOLDER}/hexia-sans-bold.ttc ${HEXIA_FACES_FOLDER}/hexia-kai.ttc)
    add_custom_command(OUTPUT ${faces}
                       COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-faces ${HEXIA_FACES_FOLDER}
                       DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-faces
                       COMMENT "Making the Chinese faces" VERBATIM)
    add_custom_target(hexia_faces ALL DEPENDS ${faces})
    target_compile_definitions(hexia_office PRIVATE HEXIA_FACES_BUILT="${HEXIA_FACES_FOLDER}")
endif()
