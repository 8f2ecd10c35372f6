# `cmake --install`: the program folder lib/tivane holds the executables,
# every shared library and module and the data files together, as the
# build's bin folder does, so the program finds its modules and files beside
# itself ($ORIGIN) wherever the prefix lies; bin/Tivanex links to it. The
# desktop's menu entry, file types, icons, catalogue entry and the manual
# page go under share/.
include(GNUInstallDirs)
set(TIVANE_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/tivane)
# The program's executables (the build's generators and tests stay behind).
set(TIVANE_PROGRAM_EXECUTABLES Tivanex Rummo)
if(TARGET GlimraHost)
    list(APPEND TIVANE_PROGRAM_EXECUTABLES GlimraHost)
endif()
# The data files and folders the build puts beside the executable.
set(TIVANE_PROGRAM_DATA Holiday.dat OnePoint.txt Parts.cfg Tivane.html Theory.pdf DorvIcon.lib Shell32.dll NewWizrd.dat Template.dat)
set(TIVANE_PROGRAM_DATA_FOLDERS Parts Templates)

function(tivane_install_program)
    get_property(_targets GLOBAL PROPERTY TIVANE_TARGETS)
    set(_libraries "")
    foreach(_t ${_targets})
        get_target_property(_type ${_t} TYPE)
        if(_type MATCHES "^(SHARED|MODULE)_LIBRARY$")
            list(APPEND _libraries ${_t})
        endif()
    endforeach()
    # Everything the install takes, for whatever needs the whole program built.
    add_custom_target(TivaneProgram)
    add_dependencies(TivaneProgram ${_libraries} ${TIVANE_PROGRAM_EXECUTABLES} ShippedParts)
    install(TARGETS ${_libraries} ${TIVANE_PROGRAM_EXECUTABLES}
        RUNTIME DESTINATION ${TIVANE_PROGRAM_DIR}
        LIBRARY DESTINATION ${TIVANE_PROGRAM_DIR})
    foreach(_f ${TIVANE_PROGRAM_DATA})
        install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${_f} DESTINATION ${TIVANE_PROGRAM_DIR})
    endforeach()
    foreach(_d ${TIVANE_PROGRAM_DATA_FOLDERS})
        install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${_d} DESTINATION ${TIVANE_PROGRAM_DIR})
    endforeach()

    set(_data ${PROJECT_SOURCE_DIR}/shell/desktop/data)
    install(FILES ${_data}/tivane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tivane.xml)
    install(FILES ${_data}/icons/tivane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    file(GLOB _mime_icons ${_data}/icons/*-*.svg)
    install(FILES ${_mime_icons} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
    # The program's icon at the theme's fixed sizes (the 16-pixel one drawn
    # for its size, icons/small), the catalogue entry and the manual page.
    install(DIRECTORY ${_data}/icons/hicolor/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        FILES_MATCHING PATTERN "*.png")
    install(FILES ${_data}/example.tivane.Tivane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    configure_file(${_data}/Tivanex.1 ${PROJECT_BINARY_DIR}/generated/Tivanex.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/generated/Tivanex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # The link and the menu entry name the prefix given at install time
    # (`cmake --install --prefix`), so both are made then.
    install(CODE "
        set(TIVANE_PROGRAM_DIR \"${TIVANE_PROGRAM_DIR}\")
        set(TIVANE_BIN_DIR \"${CMAKE_INSTALL_BINDIR}\")
        set(TIVANE_DATA_DIR \"${CMAKE_INSTALL_DATADIR}\")
        set(TIVANE_DESKTOP_IN \"${_data}/tivane.desktop.in\")
        set(TIVANE_VIEWER_DESKTOP_IN \"${_data}/tivane-viewer.desktop.in\")
        set(TIVANE_THUMBNAILER_IN \"${_data}/tivane.thumbnailer.in\")
        include(\"${PROJECT_SOURCE_DIR}/cmake/InstallDesktop.cmake\")")
endfunction()
tivane_install_program()
