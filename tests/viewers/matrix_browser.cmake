# The matrix browser, the chart windows and the widgets they are built from.
viewer_test(test_view_matrix SOURCES test_view_matrix.cpp matrix_browser_test_support.h)
