# The circular plot window, its chart widget and the small widgets around it.
viewer_test(test_circular_plot_widget SOURCES test_circular_plot_widget.cpp)
viewer_test(test_circular_plot SOURCES test_circular_plot.cpp)
