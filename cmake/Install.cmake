# SPDX-License-Identifier: Apache-2.0
# Installs the shared library, the public headers, a CMake package
# (find_package(ZerinLanguage) gives ZerinLanguage::zerinlanguage) and a
# pkg-config file. The headers go to INCLUDEDIR/zerinlanguage/, which both the
# CMake package and pkg-config put on the include path, so consumers write
# #include <ZerinLanguage.h> and the folder keeps the names out of the top of
# a system's include directory.
include(CMakePackageConfigHelpers)

install(TARGETS zerinlanguage EXPORT ZerinLanguageTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Every public header of include/, whichever interface it belongs to.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zerinlanguage
  FILES_MATCHING PATTERN "*.h")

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
