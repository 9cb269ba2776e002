# Print and export of orders: the export columns, table exports, the packing list and the layouts.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_sources(sorvane_core PRIVATE
    print/ExportLayout.cpp print/ExportLayout.h
    print/OrderExport.cpp print/OrderExport.h
    print/PackingList.cpp print/PackingList.h
    print/PrintLayout.cpp print/PrintLayout.h
)
target_link_libraries(sorvane_core PRIVATE PkgConfig::XLSXWRITER)
