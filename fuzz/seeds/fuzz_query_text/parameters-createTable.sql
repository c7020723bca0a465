create table doctors(
badgeno counter primary key,
fname char(15),
lname varchar(25) not null,
specialty varchar(15) not null
);