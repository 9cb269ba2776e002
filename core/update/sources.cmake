# The maker's downloads: the signed updater and the notice page.
find_package(OpenSSL REQUIRED)
target_sources(sorvane_core PRIVATE
    update/NoticePage.cpp update/NoticePage.h
    update/OnlineUpdate.cpp update/OnlineUpdate.h
    update/UpdateSettings.cpp update/UpdateSettings.h
    update/UpdateSignature.cpp update/UpdateSignature.h
)
target_link_libraries(sorvane_core PRIVATE OpenSSL::Crypto)
