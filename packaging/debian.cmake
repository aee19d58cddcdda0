# The Debian package (`make deb`, or `cpack -G DEB` in the build tree): what
# `cmake --install` installs, under /usr. Depends comes from the shared
# libraries the two programs link (dpkg-shlibdeps), plus what they use
# without linking it: the time zone database, the wheel's fonts, and the
# city database's library, which the atlas opens only when a place is
# looked up.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "sarvelo")
set(CPACK_PACKAGE_VENDOR "The Sarvelo developers")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time astrological chart clock")
set(CPACK_PACKAGE_DESCRIPTION "Sarvelo shows on a round chart wheel where the Sun, the Moon, Mercury to
Pluto and the north true lunar node stand at the present moment for a
chosen place on Earth, and keeps the wheel moving as time goes by.

It shows geocentric or heliocentric positions, any date and time, the
aspects between the bodies, and the day's exact aspects, stations, sign
ingresses, lunar phases and void-of-course Moon with their clock times.
The day's events can be printed as text, JSON, CSV or iCalendar, and the
wheel drawn into PNG, SVG or PDF files, from the command line.")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SARVELO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SARVELO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tzdata, fonts-liberation2, fonts-dejavu-core, libgeonames0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The programs are built with their debugging information; the package
# carries them without it.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
include(CPack)
