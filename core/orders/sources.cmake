# Local edits of downloaded orders and the carriers' tracking sheets.
target_sources(sorvane_core PRIVATE
    orders/OrderEdit.cpp orders/OrderEdit.h
    orders/TrackingImport.cpp orders/TrackingImport.h
)
