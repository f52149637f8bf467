# Installs the shared library, the public header, a CMake package
# (find_package(ZerinLanguage) gives ZerinLanguage::zerinlanguage) and a
# pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS zerinlanguage EXPORT ZerinLanguageTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT ZerinLanguageTargets
  NAMESPACE ZerinLanguage::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZerinLanguage)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZerinLanguageConfig.cmake.in
  ${CMAKE_BINARY_DIR}/ZerinLanguageConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZerinLanguage)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ZerinLanguageConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/ZerinLanguageConfig.cmake ${CMAKE_BINARY_DIR}/ZerinLanguageConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ZerinLanguage)

file(RELATIVE_PATH ZL_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" ZL_PC_TO_PREFIX "${ZL_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/zerinlanguage.pc.in ${CMAKE_BINARY_DIR}/zerinlanguage.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zerinlanguage.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
