# ePacket labels: Eub.ini and the shipping-label service.
target_sources(sorvane_core PRIVATE
    labels/EubSettings.cpp labels/EubSettings.h
    labels/LabelClient.cpp labels/LabelClient.h
    labels/LabelRun.cpp labels/LabelRun.h
)
