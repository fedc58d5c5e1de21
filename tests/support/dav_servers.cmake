# The WebDAV servers of the tests' own (Debian's Radicale started at a free port, a small
# server of prepared answers), shared by the tests and the sync benchmark; no GoogleTest.
if(NOT TARGET zk_dav_servers)
  add_library(zk_dav_servers STATIC ${CMAKE_CURRENT_LIST_DIR}/radicale_server.cpp
              ${CMAKE_CURRENT_LIST_DIR}/canned_server.cpp)
  target_include_directories(zk_dav_servers PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
  find_package(Threads REQUIRED)
  target_link_libraries(zk_dav_servers PUBLIC Threads::Threads)
endif()
