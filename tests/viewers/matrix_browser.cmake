# The matrix browser, the chart windows and the widgets they are built from.
viewer_test(test_view_matrix SOURCES test_view_matrix.cpp)
viewer_test(test_line_plot SOURCES test_line_plot.cpp)
viewer_test(test_line_plot_timeseries SOURCES test_line_plot_timeseries.cpp)
viewer_test(test_inspect_graph_feature SOURCES test_inspect_graph_feature.cpp)
viewer_test(test_view_matrix_widgets SOURCES test_view_matrix_widgets.cpp)
plexara_test(test_view_matrix_colors SOURCES test_view_matrix_colors.cpp
  LIBS plexum_core GTest::gtest GTest::gtest_main Qt5::Gui)
