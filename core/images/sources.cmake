# The picture-hosting service and the pictures kept on it.
target_sources(sorvane_core PRIVATE
    images/ImageHostClient.cpp images/ImageHostClient.h
    images/ImageHosting.cpp images/ImageHosting.h
    images/ImageLibrary.cpp images/ImageLibrary.h
)
