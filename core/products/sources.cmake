# The product catalogue: products and variations, their workbook imports and the stock figures.
target_sources(sorvane_core PRIVATE
    products/ProductCatalog.cpp products/ProductCatalog.h
    products/ProductImport.cpp products/ProductImport.h
    products/StockComputation.cpp products/StockComputation.h
)
