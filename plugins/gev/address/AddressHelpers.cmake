# The IP and MAC address helpers: one copy of source, compiled into libdns (exported) and into the
# GigE Vision plug-in (hidden there, through TYX_ADDRESS_HELPERS_BUILT_IN, so that the two copies
# never interpose). Both include this list.
set(TYX_ADDRESS_HELPERS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TYX_ADDRESS_HELPERS_SOURCES
    ${TYX_ADDRESS_HELPERS_DIR}/AddressHelpers.cpp
    ${TYX_ADDRESS_HELPERS_DIR}/HostAdapters.cpp)
# Internal headers of the helpers (the free-address search), left out of every install.
set(TYX_ADDRESS_HELPERS_INCLUDE ${TYX_ADDRESS_HELPERS_DIR}/include)
