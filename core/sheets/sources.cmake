# The one spreadsheet reader: the first worksheet of .xls (through the sorvane-xlsread program) and .xlsx (the
# system's minizip) workbooks, and the layout every import sheet shares.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
target_sources(sorvane_core PRIVATE
    sheets/Sheet.cpp sheets/Sheet.h
    sheets/SheetImport.cpp sheets/SheetImport.h
    sheets/SheetReader.cpp sheets/SheetReader.h
    sheets/XlsReader.cpp sheets/XlsReader.h
    sheets/XlsxReader.cpp sheets/XlsxReader.h
)
target_link_libraries(sorvane_core PRIVATE PkgConfig::MINIZIP)
# Whatever reads a workbook starts the helper from its own folder, so it is built first.
add_dependencies(sorvane_core sorvane-xlsread)
