# The HTTP client runs on libcurl and the page reader on gumbo.
pkg_check_modules(HARVELLA_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(HARVELLA_GUMBO REQUIRED IMPORTED_TARGET gumbo)
target_link_libraries(harvella_web PUBLIC PkgConfig::HARVELLA_CURL Qt6::Network PRIVATE PkgConfig::HARVELLA_GUMBO)
