#!/usr/bin/perl
# Writes sample.xls, the legacy workbook the workbook tests read:
#   perl make-sample-xls.pl   (needs Debian's libspreadsheet-writeexcel-perl)
# Sheet "Data": A1:A3 10, 20, 30; B1:B3 the texts one, two, three; C1:C3 1.5, 2.5, 3.5;
# A4 the text "oops". Sheet "Second": B2 42, D5 the text "far".
use strict;
use warnings;
use Spreadsheet::WriteExcel;

my $book = Spreadsheet::WriteExcel->new('sample.xls') or die "cannot write sample.xls: $!";
my $data = $book->add_worksheet('Data');
$data->write_number(0, 0, 10);
$data->write_number(1, 0, 20);
$data->write_number(2, 0, 30);
$data->write_string(0, 1, 'one');
$data->write_string(1, 1, 'two');
$data->write_string(2, 1, 'three');
$data->write_number(0, 2, 1.5);
$data->write_number(1, 2, 2.5);
$data->write_number(2, 2, 3.5);
$data->write_string(3, 0, 'oops');
my $second = $book->add_worksheet('Second');
$second->write_number(1, 1, 42);
$second->write_string(4, 3, 'far');
$book->close() or die "cannot close sample.xls: $!";
